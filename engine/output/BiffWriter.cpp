/*
 * Collects worksheets of cells in memory and turns them into the byte stream of a BIFF8 workbook.
 * Fonts, number formats, cell formats and strings are pooled, so equal ones share an index that
 * cell records refer to, and those pools are written in the order they were filled. Cells are
 * encoded at once into blocks held by the current sheet, which is the last one added. The final
 * pass writes the globals with a place kept for each sheet's position, then the sheets, patching
 * in each position as its sheet begins. The index arithmetic, the built-in format table and the
 * write order depend on each other and must change together.
 */
#include "engine/output/BiffWriter.h"

#include "platform/base/Utf16.h"
#include "reuse/FVException.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace fvegn {

namespace {

// Record types.
enum : uint16_t {
    kEof = 0x000A,
    kCalcCount = 0x000C,
    kCalcMode = 0x000D,
    kPrecision = 0x000E,
    kRefMode = 0x000F,
    kDelta = 0x0010,
    kIteration = 0x0011,
    kProtect = 0x0012,
    kPassword = 0x0013,
    kHeader = 0x0014,
    kFooter = 0x0015,
    kWindowProtect = 0x0019,
    kSelection = 0x001D,
    kDateMode = 0x0022,
    kLeftMargin = 0x0026,
    kRightMargin = 0x0027,
    kTopMargin = 0x0028,
    kBottomMargin = 0x0029,
    kPrintHeaders = 0x002A,
    kPrintGridLines = 0x002B,
    kFont = 0x0031,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kBackup = 0x0040,
    kCodePage = 0x0042,
    kDefColWidth = 0x0055,
    kWriteAccess = 0x005C,
    kSaveRecalc = 0x005F,
    kColInfo = 0x007D,
    kGuts = 0x0080,
    kWsBool = 0x0081,
    kGridSet = 0x0082,
    kHCenter = 0x0083,
    kVCenter = 0x0084,
    kBoundSheet = 0x0085,
    kCountry = 0x008C,
    kHideObj = 0x008D,
    kSetup = 0x00A1,
    kBookBool = 0x00DA,
    kXF = 0x00E0,
    kMergedCells = 0x00E5,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
    kTabId = 0x013D,
    kUsesElfs = 0x0160,
    kDsf = 0x0161,
    kProt4Rev = 0x01AF,
    kRefreshAll = 0x01B7,
    kProt4RevPass = 0x01BC,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kRow = 0x0208,
    kDefaultRowHeight = 0x0225,
    kWindow2 = 0x023E,
    kStyle = 0x0293,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// The most data one record may carry, not counting its 4-byte header; the shared-string table is
// split by it.
constexpr size_t kMaxRecordData = 8224;
// Must equal the number of XF records WriteBuiltInXFs writes: 1 + 14 + 1 + 5 = 21. Custom formats
// are numbered straight after them.
constexpr int kBuiltInXFs = 21;
constexpr int kFirstCustomFormat = 164;
constexpr int kMaxCustomXFs = 4000;
// A merge takes 8 bytes after a 2-byte count: 2 + 1027 * 8 = 8218 bytes fit in a record, while one
// more merge would make 8226.
constexpr int kMaxMergesPerRecord = 1027;
constexpr int kMaxSheetNameLength = 31;

// The default palette, red-green-blue: the eight built-in colours, then palette entries 8 to 63.
constexpr uint32_t kPalette[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFEFFFF, 0xFF0400, 0x00FF00, 0x0004FF, 0xFFFF00, 0xFF04FF, 0x00FFFF,
    0x840400, 0x008600, 0x000484, 0x848600, 0x840484, 0x008684, 0xC6C7C6, 0x848684,
    0x9496FF, 0x943463, 0xFFFFC6, 0xC6FFFF, 0x630463, 0xFF8684, 0x0065C6, 0xC6C7FF,
    0x000484, 0xFF04FF, 0xFFFF00, 0x00FFFF, 0x840484, 0x840400, 0x008684, 0x0004FF,
    0x00C7FF, 0xC6FFFF, 0xC6FFC6, 0xFFFF94, 0x94CFFF, 0xFF96C6, 0xC696FF, 0xFFCF94,
    0x3165FF, 0x31C7C6, 0x94C700, 0xFFC700, 0xFF9600, 0xFF6500, 0x636594, 0x949694,
    0x003463, 0x319663, 0x003400, 0x313400, 0x943400, 0x943463, 0x313494, 0x313431,
};

void Put8(std::vector<BYTE>& out, unsigned value) {
    out.push_back(BYTE(value));
}
// Low byte first, as BIFF stores numbers: 0x0809 becomes 09 08. Bits above the sixteenth are
// dropped, so callers keep values in range.
void Put16(std::vector<BYTE>& out, unsigned value) {
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}
void Put32(std::vector<BYTE>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(value >> (8 * i)));
}
// Goes through the bit pattern so that the byte order is the same whatever the machine's own order
// is.
void PutDouble(std::vector<BYTE>& out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(BYTE(bits >> (8 * i)));
}
// Overwrites bytes already in the stream, so at + 3 must lie inside it; nothing is appended or
// moved.
void Patch32(std::vector<BYTE>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = BYTE(value >> (8 * i));
}

// A record: its header, with the length patched in when the record ends.
class CRecord {
public:
    // Remembers the start as an offset, because appending may reallocate the buffer and would
    // leave a pointer dangling. The zero length is a place holder until the destructor runs.
    CRecord(std::vector<BYTE>& out, uint16_t type) : m_out(out), m_start(out.size()) {
        Put16(out, type);
        Put16(out, 0);
    }
    // The end of the object's scope ends the record: everything appended since the constructor
    // becomes its data, less the 4 header bytes. Records must therefore not overlap in scope,
    // which is why WriteWorkbook puts them in blocks of their own.
    ~CRecord() {
        const size_t length = m_out.size() - m_start - 4;
        m_out[m_start + 2] = BYTE(length);
        m_out[m_start + 3] = BYTE(length >> 8);
    }
    CRecord(const CRecord&) = delete;
    CRecord& operator=(const CRecord&) = delete;

private:
    std::vector<BYTE>& m_out;
    size_t m_start;
};

void Record16(std::vector<BYTE>& out, uint16_t type, unsigned value) {
    CRecord record(out, type);
    Put16(out, value);
}

void RecordDouble(std::vector<BYTE>& out, uint16_t type, double value) {
    CRecord record(out, type);
    PutDouble(out, value);
}

// Decides between one and two bytes per character for a whole string; an empty string counts as
// narrow.
bool IsWide(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
}

// With wide false the high byte is dropped, so callers pass the result of IsWide for the whole
// string.
void PutUnits(std::vector<BYTE>& out, std::u16string_view text, bool wide) {
    for (char16_t c : text) {
        out.push_back(BYTE(c));
        if (wide)
            out.push_back(BYTE(c >> 8));
    }
}

// A string with a 16-bit (XLUnicodeString) or 8-bit (ShortXLUnicodeString) character count.
void PutString(std::vector<BYTE>& out, std::u16string_view text, bool shortCount) {
    // The count is in UTF-16 units, not bytes, and the short form has room for 255. "AB" with a
    // short count gives 02 00 41 42: count, option byte, characters.
    if (shortCount)
        Put8(out, unsigned(text.size()));
    else
        Put16(out, unsigned(text.size()));
    const bool wide = IsWide(text);
    Put8(out, wide ? 1 : 0);
    PutUnits(out, text, wide);
}

// Cut to at most count UTF-16 units, never between the halves of a surrogate pair.
std::u16string CutUnits(std::u16string text, size_t count) {
    if (text.size() <= count)
        return text;
    // A high surrogate as the last kept unit has lost its other half, so it goes too: 32 units cut
    // to 31 leave 30 when unit 30, counting from 0, is a high surrogate.
    if (count > 0 && text[count - 1] >= 0xD800 && text[count - 1] < 0xDC00)
        --count;
    text.resize(count);
    return text;
}

[[noreturn]] void ThrowLimit(const std::string& what) {
    throw FVReuse::CFVException(FVReuse::IDS_FV_XLS_LIMIT, what.c_str());
}

void WriteFont(std::vector<BYTE>& out, const FVBiffFont& font) {
    CRecord record(out, kFont);
    // Twips are twentieths of a point, so this holds the size between 1 and 409 points.
    Put16(out, unsigned(std::clamp(font.heightTwips, 20, 8180)));
    // Option bits 1 bold, 2 italic, 4 underline, 8 strike-out; weight and underline style follow.
    Put16(out, (font.bold ? 0x0001 : 0) | (font.italic ? 0x0002 : 0) |
                   (font.underline ? 0x0004 : 0) | (font.strikeOut ? 0x0008 : 0));
    Put16(out, unsigned(font.color));
    Put16(out, font.bold ? 700 : 400);
    Put16(out, 0); // no escapement
    Put8(out, font.underline ? 1 : 0);
    Put8(out, 0); // family
    Put8(out, unsigned(font.charset));
    Put8(out, 0);
    // Cut to 31 units, which also keeps the length within the 8-bit count.
    PutString(out, CutUnits(Utf8ToUtf16(font.name.view()), 31), true);
}

// The XF record: font, format, type and protection, alignment, borders and fill.
void WriteXF(std::vector<BYTE>& out, int font, int format, unsigned typeProtection,
             unsigned usedAttributes, const FVBiffXF& xf) {
    CRecord record(out, kXF);
    Put16(out, unsigned(font));
    Put16(out, unsigned(format));
    Put16(out, typeProtection);
    // Horizontal alignment is in bits 0 to 2, wrapping in bit 3, vertical alignment from bit 4.
    // Centred both ways with wrapping is 2 | 8 | 1 << 4 = 0x1A.
    Put8(out, unsigned(xf.horizontal & 7) | (xf.wrap ? 0x08 : 0) | unsigned((xf.vertical & 7) << 4));
    Put8(out, 0); // rotation
    Put8(out, 0); // indent
    Put8(out, usedAttributes);
    // Line styles take 4 bits each from bit 0 in the order left, right, top, bottom; the left and
    // right colours take 7 bits each from bits 16 and 23. Thin lines all round in colour 64 give
    // 0x20401111.
    Put32(out, uint32_t(xf.borders[0]) | (uint32_t(xf.borders[1]) << 4) |
                   (uint32_t(xf.borders[2]) << 8) | (uint32_t(xf.borders[3]) << 12) |
                   (uint32_t(xf.borderColors[0] & 0x7F) << 16) |
                   (uint32_t(xf.borderColors[1] & 0x7F) << 23));
    // The top and bottom colours, then the fill pattern from bit 26, where 1 is a solid fill and 0
    // none.
    Put32(out, uint32_t(xf.borderColors[2] & 0x7F) | (uint32_t(xf.borderColors[3] & 0x7F) << 7) |
                   (xf.filled ? (1u << 26) : 0));
    // A solid fill shows the foreground colour in the low 7 bits, so the cell's colour goes there;
    // 64 and 65 are the system's foreground and background colours. An unfilled cell gets 64 | 65
    // << 7 = 0x20C0.
    Put16(out, unsigned(xf.filled ? xf.fillColor & 0x7F : 64) | (65u << 7));
}

// The 21 built-in XFs: the Normal style and 14 further style XFs, the default cell format, and
// the styles Comma, Comma [0], Currency, Currency [0] and Percent.
void WriteBuiltInXFs(std::vector<BYTE>& out) {
    const FVBiffXF plain;
    // The order gives the indexes: Normal is 0, the further styles 1 to 14, the default cell
    // format 15 (kDefaultCellXF) and the number styles 16 to 20. The value 0xFFF5 marks a locked
    // style without a parent; 0x0001 marks a locked cell format whose parent is style 0.
    WriteXF(out, 0, 0, 0xFFF5, 0x00, plain);
    // Styles 1 and 2 use font 1, styles 3 and 4 font 2, the rest font 0; the constructor's four
    // reserved fonts make these indexes valid.
    for (int i = 1; i < 15; ++i)
        WriteXF(out, i < 3 ? 1 : i < 5 ? 2 : 0, 0, 0xFFF5, 0xF4, plain);
    WriteXF(out, 0, 0, 0x0001, 0x00, plain);
    // These become XFs 16 to 20 in this order, and WriteStyles names them by those numbers, so the
    // two lists must stay in step.
    for (int format : {43, 41, 44, 42, 9})
        WriteXF(out, 1, format, 0xFFF5, 0xF8, plain);
}

void WriteStyles(std::vector<BYTE>& out) {
    struct BuiltInStyle {
        unsigned xf;
        unsigned id;
    };
    // Comma, Comma [0], Currency, Currency [0], Normal, Percent.
    for (BuiltInStyle style : {BuiltInStyle{16, 3}, {17, 6}, {18, 4}, {19, 7}, {0, 0}, {20, 5}}) {
        CRecord record(out, kStyle);
        // The top bit marks a built-in style, which is known by its id instead of a name: Percent,
        // XF 20, is written as 0x8014 and id 5. The 0xFF that ends the record means no outline
        // level.
        Put16(out, 0x8000 | style.xf);
        Put8(out, style.id);
        Put8(out, 0xFF);
    }
}

} // namespace

bool FVBiffXF::HasBorder() const {
    return std::any_of(std::begin(borders), std::end(borders),
                       [](FVBiffLine line) { return line != fvblNone; });
}

CFVBiffWriter::CFVBiffWriter() {
    // Fills positions 0 to 3, so that the first added font lands at position 4 and gets index 5,
    // stepping over the missing index 4.
    m_fonts.assign(4, FVBiffFont());
}

// Replaces entry 0 alone; the three other reserved fonts keep their defaults. Fonts are written
// out in WriteWorkbook, so this may come before or after the cells.
void CFVBiffWriter::SetDefaultFont(const FVBiffFont& font) {
    m_fonts[0] = font;
}

int CFVBiffWriter::FindOrAddFont(const FVBiffFont& font) {
    // The search skips the reserved entries, so a font equal to the default one still gets an
    // entry of its own, and a later SetDefaultFont cannot change it.
    auto found = std::find(m_fonts.begin() + 4, m_fonts.end(), font);
    size_t position = size_t(found - m_fonts.begin());
    if (found == m_fonts.end()) {
        // The four reserved fonts count towards the 500, which leaves 496 to add. A font already
        // in the list is still found when the list is full.
        if (m_fonts.size() >= 500)
            ThrowLimit("字体超过 500 种");
        m_fonts.push_back(font);
        position = m_fonts.size() - 1;
    }
    return int(position) + 1; // BIFF8 has no font 4
}

int CFVBiffWriter::FindOrAddFormat(const CString& code) {
    auto found = std::find(m_formats.begin(), m_formats.end(), code);
    if (found == m_formats.end()) {
        m_formats.push_back(code);
        // Adding may reallocate the list and invalidate the iterator, so it is taken again. The
        // first code gets 164, the second 165, and a repeated code its earlier number.
        found = m_formats.end() - 1;
    }
    return kFirstCustomFormat + int(found - m_formats.begin());
}

int CFVBiffWriter::FindOrAddXF(const FVBiffXF& xf) {
    auto found = std::find(m_xfs.begin(), m_xfs.end(), xf);
    if (found == m_xfs.end()) {
        // Checked only when a format is new, so known formats can still be used at the limit. The
        // highest index is 21 + 3999 = 4020.
        if (int(m_xfs.size()) >= kMaxCustomXFs)
            ThrowLimit("单元格格式超过 4000 种");
        m_xfs.push_back(xf);
        found = m_xfs.end() - 1;
    }
    return kBuiltInXFs + int(found - m_xfs.begin());
}

// A built-in index or one out of range yields the plain format instead of failing. A reference to
// a custom format holds until FindOrAddXF next adds one, as the list may then move.
const FVBiffXF& CFVBiffWriter::GetXF(int index) const {
    static const FVBiffXF plain;
    if (index < kBuiltInXFs || index - kBuiltInXFs >= int(m_xfs.size()))
        return plain;
    return m_xfs[index - kBuiltInXFs];
}

// Takes the smallest sum of squared differences in red, green and blue. COLORREF has red in its
// low byte while kPalette has it in the high one, so the two are unpacked differently. The grey
// 0x808080 goes to entry 23 (0x848684), at 4 * 4 + 6 * 6 + 4 * 4 = 68.
int CFVBiffWriter::MatchColor(COLORREF color) {
    const int red = int(color & 0xFF);
    const int green = int((color >> 8) & 0xFF);
    const int blue = int((color >> 16) & 0xFF);
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 64; ++i) {
        const int r = int(kPalette[i] >> 16) - red;
        const int g = int((kPalette[i] >> 8) & 0xFF) - green;
        const int b = int(kPalette[i] & 0xFF) - blue;
        const long distance = long(r) * r + long(g) * g + long(b) * b;
        // A negative distance means nothing has been compared yet. The strict comparison keeps the
        // earlier of two equals: black gives 0, although entry 8 is black as well.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void CFVBiffWriter::AddSheet(const CString& name) {
    std::u16string units = Utf8ToUtf16(name.view());
    for (char16_t& c : units)
        if (c < 0x20 || std::u16string_view(u"[]:*?/\\").find(c) != std::u16string_view::npos)
            c = u'_';
    if (!units.empty() && units.front() == u'\'')
        units.front() = u'_';
    // The first character is checked before the cut and the last one after it, because cutting can
    // bring an inner apostrophe to the end.
    units = CutUnits(std::move(units), kMaxSheetNameLength);
    if (!units.empty() && units.back() == u'\'')
        units.back() = u'_';
    if (units.empty())
        units = u"FolvoReport";
    // Compares without regard to case, so "Data" and "DATA" count as the same name.
    auto taken = [&](const std::u16string& candidate) {
        const std::string text = Utf16ToUtf8(candidate);
        return std::any_of(m_sheets.begin(), m_sheets.end(), [&](const Sheet& sheet) {
            return CString(text).CompareNoCase(sheet.name) == 0;
        });
    };
    std::u16string unique = units;
    for (int n = 2; taken(unique); ++n) {
        const std::u16string suffix = Utf8ToUtf16(" (" + std::to_string(n) + ")");
        // Each try starts from the full cleaned name, so suffixes do not pile up. A 31-unit name
        // is cut to 27 units to make room for the four of " (2)"; from " (10)" on it is cut to 26.
        unique = CutUnits(units, kMaxSheetNameLength - suffix.size()) + suffix;
    }
    Sheet sheet;
    sheet.name = CString(Utf16ToUtf8(unique));
    // A new sheet starts with a copy of the previous sheet's setup; its cells, merges and row
    // heights start empty. Changes made through Setup() afterwards affect the new sheet alone.
    if (!m_sheets.empty())
        sheet.setup = m_sheets.back().setup;
    m_sheets.push_back(std::move(sheet));
}

// Makes a sheet with the default name when a cell, merge or row height arrives before any
// AddSheet. Setup() does not do this and needs an existing sheet.
CFVBiffWriter::Sheet& CFVBiffWriter::CurrentSheet() {
    if (m_sheets.empty())
        AddSheet(CString());
    return m_sheets.back();
}

void CFVBiffWriter::AppendCell(uint16_t type, int row, int column, int xf, const BYTE* payload,
                               uint16_t payloadSize) {
    // The limits are checked first, so a refused cell neither creates a sheet nor widens the used
    // range.
    if (row < 0 || row >= kMaxRows)
        ThrowLimit("行数超过 65536 行");
    if (column < 0 || column >= kMaxColumns)
        ThrowLimit("列数超过 256 列");
    Sheet& sheet = CurrentSheet();
    // A first row of -1 means the sheet has no cells yet, so the first cell sets all four bounds;
    // later ones can only widen them.
    if (sheet.firstRow < 0) {
        sheet.firstRow = sheet.lastRow = row;
        sheet.firstColumn = sheet.lastColumn = column;
    } else {
        sheet.firstRow = std::min(sheet.firstRow, row);
        sheet.lastRow = std::max(sheet.lastRow, row);
        sheet.firstColumn = std::min(sheet.firstColumn, column);
        sheet.lastColumn = std::max(sheet.lastColumn, column);
    }
    // Cells come by the hundred thousand: each record goes in with one append.
    BYTE record[18];
    // Type, data length, row, column and format, 2 bytes each. The length leaves out the 4 bytes
    // of type and length: 6 for a blank, 10 for a string, 14 for a number. A blank at row 1,
    // column 2 with format 15 is 01 02 06 00 01 00 02 00 0F 00.
    const unsigned fields[] = {type, 6u + payloadSize, unsigned(row), unsigned(column),
                               unsigned(xf)};
    for (size_t i = 0; i < 5; ++i) {
        record[2 * i] = BYTE(fields[i]);
        record[2 * i + 1] = BYTE(fields[i] >> 8);
    }
    // The callers pass 0, 4 or 8 bytes; 8 is what the 18-byte buffer holds after the 10 fixed
    // ones. A blank passes a null payload, so the copy is skipped for size 0.
    const size_t size = std::min<size_t>(payloadSize, 8);
    if (size > 0)
        std::memcpy(record + 10, payload, size);
    constexpr size_t kBlock = 256 * 1024;
    // Tests for the largest record, 18 bytes, so the insert stays within the reserved space and
    // the block is not reallocated. A block of numbers takes 14563 records, 262134 of its 262144
    // bytes, before the next one is started.
    if (sheet.cells.empty() || sheet.cells.back().size() + 18 > kBlock)
        sheet.cells.emplace_back().reserve(kBlock);
    sheet.cells.back().insert(sheet.cells.back().end(), record, record + 10 + size);
    sheet.cellBytes += 10 + size;
}

void CFVBiffWriter::AddBlank(int row, int column, int xf) {
    AppendCell(kBlank, row, column, xf, nullptr, 0);
}

void CFVBiffWriter::AddNumber(int row, int column, int xf, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    BYTE bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = BYTE(bits >> (8 * i));
    AppendCell(kNumber, row, column, xf, bytes, 8);
}

void CFVBiffWriter::AddString(int row, int column, int xf, const CString& text) {
    const std::u16string units = Utf8ToUtf16(text.view());
    // Counts UTF-16 units, so a character outside the basic plane counts as two. The check comes
    // before the string table is touched, so a refused text is not stored.
    if (units.size() > size_t(kMaxTextLength))
        ThrowLimit("单元格文本有 " + std::to_string(units.size()) + " 个字符（最多 " +
                   std::to_string(kMaxTextLength) + " 个）");
    const uint32_t index = FindOrAddString(units);
    const BYTE bytes[4] = {BYTE(index), BYTE(index >> 8), BYTE(index >> 16), BYTE(index >> 24)};
    AppendCell(kLabelSst, row, column, xf, bytes, 4);
    // Counted after AppendCell has accepted the cell, since that call may throw; the string itself
    // is in the table by then.
    ++m_stringReferences;
}

void CFVBiffWriter::AddMerge(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    // A range is clipped at the sheet's far edges, unlike a cell, which is refused there: a last
    // row of 70000 becomes 65535. A range that starts outside the sheet or runs backwards is
    // dropped without a message. Merges do not widen the used range.
    lastRow = std::min(lastRow, kMaxRows - 1);
    lastColumn = std::min(lastColumn, kMaxColumns - 1);
    if (firstRow < 0 || firstColumn < 0 || firstRow > lastRow || firstColumn > lastColumn)
        return;
    CurrentSheet().merges.push_back({uint16_t(firstRow), uint16_t(lastRow), uint16_t(firstColumn),
                                     uint16_t(lastColumn)});
}

void CFVBiffWriter::SetRowHeight(int row, int twips) {
    if (row < 0 || row >= kMaxRows)
        return;
    auto& heights = CurrentSheet().rowHeights;
    const auto height = uint16_t(std::clamp(twips, 0, 8192));
    // Only the latest entry is compared, so setting the same row again at once replaces its
    // height. Entries are written in the order they were made, so callers should finish one row
    // before the next and go downwards.
    if (!heights.empty() && heights.back().first == row)
        heights.back().second = height;
    else
        heights.emplace_back(uint16_t(row), height);
}

// The view points into m_stringUnits and holds only until another string is added. Entries keep
// offsets for the same reason.
std::u16string_view CFVBiffWriter::StringAt(uint32_t index) const {
    const SharedString& s = m_strings[index];
    return std::u16string_view(m_stringUnits).substr(s.offset, s.length);
}

uint32_t CFVBiffWriter::FindOrAddString(const std::u16string& text) {
    // The FNV-1a hash with its 64-bit constants, applied to UTF-16 units instead of bytes.
    auto hash = [](std::u16string_view units) {
        uint64_t h = 14695981039346656037ull;
        for (char16_t c : units)
            h = (h ^ c) * 1099511628211ull;
        return h;
    };
    // Keeps the table at most half full, so a probe reaches a free slot and ends. Sizes start at
    // 1024 and double, and being powers of two they let size - 1 serve as a mask. With 512 strings
    // stored, the next call grows the table to 2048.
    if (m_strings.size() * 2 >= m_stringHash.size()) {
        std::vector<uint32_t> grown(std::max<size_t>(1024, m_stringHash.size() * 2), 0);
        for (uint32_t i = 0; i < m_strings.size(); ++i) {
            size_t slot = hash(StringAt(i)) & (grown.size() - 1);
            // The stored strings differ from each other, so moving them needs no comparison, just
            // the next free slot.
            while (grown[slot])
                slot = (slot + 1) & (grown.size() - 1);
            grown[slot] = i + 1;
        }
        m_stringHash = std::move(grown);
    }
    size_t slot = hash(text) & (m_stringHash.size() - 1);
    // Probing passes over other strings until it finds the text or a free slot. The table has
    // already grown by now, so that free slot stays valid for the new entry below.
    for (; m_stringHash[slot]; slot = (slot + 1) & (m_stringHash.size() - 1))
        if (StringAt(m_stringHash[slot] - 1) == text)
            return m_stringHash[slot] - 1;
    const auto index = uint32_t(m_strings.size());
    // The width is fixed here for the whole string, so pieces of it in different records are
    // written alike.
    m_strings.push_back({uint32_t(m_stringUnits.size()), uint32_t(text.size()), IsWide(text)});
    m_stringUnits += text;
    m_stringHash[slot] = index + 1;
    return index;
}

std::vector<BYTE> CFVBiffWriter::WriteWorkbook() const {
    std::vector<BYTE> out;
    // Only a guess to save reallocations; the vector still grows if the stream turns out longer.
    size_t estimate = 4096 + m_stringUnits.size() * 2 + m_strings.size() * 3;
    for (const Sheet& sheet : m_sheets)
        estimate += 1024 + sheet.cellBytes + sheet.merges.size() * 8 + sheet.rowHeights.size() * 20;
    out.reserve(estimate);

    // Opens a substream: type 0x0005 for the workbook globals, 0x0010 for a worksheet. 0x0600 is
    // the BIFF8 version number.
    auto bof = [&](unsigned type) {
        CRecord record(out, kBof);
        Put16(out, 0x0600);
        Put16(out, type);
        Put16(out, 6319);
        Put16(out, 1997);
        Put32(out, 0);
        Put32(out, 262);
    };

    // Workbook globals.
    bof(0x0005);
    {
        // The user name of the last writer: a string padded with blanks to 112 bytes.
        CRecord record(out, kWriteAccess);
        const size_t start = out.size();
        PutString(out, u"FolvoReport", false);
        // Sized from the start of the data, so the record has 112 bytes whatever the text's
        // length: here 2 + 1 + 11 bytes of string and 98 blanks.
        out.resize(start + 112, ' ');
    }
    Record16(out, kCodePage, 1200);
    Record16(out, kDsf, 0);
    {
        CRecord record(out, kTabId);
        for (size_t i = 0; i < m_sheets.size(); ++i)
            Put16(out, unsigned(i + 1));
    }
    Record16(out, kWindowProtect, 0);
    Record16(out, kProtect, 0);
    Record16(out, kPassword, 0);
    Record16(out, kProt4Rev, 0);
    Record16(out, kProt4RevPass, 0);
    {
        CRecord record(out, kWindow1);
        // The last four values make sheet 0 the active and first visible tab, with one sheet
        // selected and 600 for the tab bar's share of the width. The sheet options in WINDOW2 must
        // agree on which sheet is active.
        for (unsigned value : {100u, 100u, 10000u, 7000u, 0x38u, 0u, 0u, 1u, 600u})
            Put16(out, value);
    }
    Record16(out, kBackup, 0);
    Record16(out, kHideObj, 0);
    Record16(out, kDateMode, 0);
    // Full precision: values are kept as stored, never rounded to what a cell displays.
    Record16(out, kPrecision, 1);
    Record16(out, kRefreshAll, 0);
    Record16(out, kBookBool, 0);
    // Fonts, formats and cell formats go out in list order, because a record's place is what gives
    // a font or cell format its index.
    for (const FVBiffFont& font : m_fonts)
        WriteFont(out, font);
    for (size_t i = 0; i < m_formats.size(); ++i) {
        CRecord record(out, kFormat);
        Put16(out, unsigned(kFirstCustomFormat + i));
        PutString(out, CutUnits(Utf8ToUtf16(m_formats[i].view()), 255), false);
    }
    WriteBuiltInXFs(out);
    // 0x7C marks number format, font, alignment, borders and fill as the cell's own instead of the
    // parent style's.
    for (const FVBiffXF& xf : m_xfs)
        WriteXF(out, xf.font, xf.format, 0x0001, 0x7C, xf);
    WriteStyles(out);
    Record16(out, kUsesElfs, 0);
    std::vector<size_t> sheetPositions;
    for (const Sheet& sheet : m_sheets) {
        CRecord record(out, kBoundSheet);
        // Taken after the record header, so it points at the four position bytes that Patch32
        // fills in later.
        sheetPositions.push_back(out.size());
        Put32(out, 0); // the sheet's stream position, patched below
        Put8(out, 0);  // visible
        Put8(out, 0);  // worksheet
        PutString(out, Utf8ToUtf16(sheet.name.view()), true);
    }
    {
        CRecord record(out, kCountry);
        Put16(out, 86);
        Put16(out, 86);
    }

    // The shared strings, continued over CONTINUE records; a string's header and first character
    // always share a record, and a string cut at a record's end goes on after the option byte of
    // the next. Every eighth string's position goes into EXTSST.
    const uint32_t unique = uint32_t(m_strings.size());
    // Every eighth string is indexed up to 1024 strings; beyond that the step grows, so there are
    // at most 128 entries. 1000 strings give a step of 8 and 125 entries, 2000 a step of 16 and
    // again 125.
    const uint32_t bucketSize = std::max<uint32_t>(8, (unique + 127) / 128);
    std::vector<std::pair<uint32_t, uint16_t>> buckets;
    {
        // CRecord covers one record, but this table may run over many, so the start is kept by
        // hand and moved at each continuation.
        size_t recordStart = out.size();
        Put16(out, kSst);
        Put16(out, 0);
        // A string whose cell was refused stays in the table without a reference; the maximum
        // keeps the total from falling below the number of distinct strings.
        Put32(out, std::max(m_stringReferences, unique));
        Put32(out, unique);
        auto endRecord = [&] {
            const size_t length = out.size() - recordStart - 4;
            out[recordStart + 2] = BYTE(length);
            out[recordStart + 3] = BYTE(length >> 8);
        };
        auto continueRecord = [&] {
            endRecord();
            recordStart = out.size();
            Put16(out, kContinue);
            Put16(out, 0);
        };
        auto room = [&] { return kMaxRecordData - (out.size() - recordStart - 4); };
        for (uint32_t i = 0; i < unique; ++i) {
            const SharedString& s = m_strings[i];
            // Leaves at least 16 bytes at a string's start: 3 for its header and 13 for
            // characters, enough for six wide ones.
            if (room() <= 15)
                continueRecord();
            // Noted after any switch to a new record, so the offset belongs to the record that
            // holds the string. It counts the record header: the first string is at 4 + 8 = 12.
            if (i % bucketSize == 0)
                buckets.emplace_back(uint32_t(out.size()), uint16_t(out.size() - recordStart));
            std::u16string_view units = StringAt(i);
            const size_t unitSize = s.wide ? 2 : 1;
            Put16(out, unsigned(units.size()));
            Put8(out, s.wide ? 1 : 0);
            for (;;) {
                // Counts whole units, so a wide character is not split between records; 13 free
                // bytes take six wide units and leave one byte unused. An empty string writes
                // nothing and ends the loop at once.
                const size_t fit = std::min(units.size(), room() / unitSize);
                PutUnits(out, units.substr(0, fit), s.wide);
                units.remove_prefix(fit);
                if (units.empty())
                    break;
                continueRecord();
                // The repeated option byte uses one data byte, so a continuation record holds up
                // to 8223 narrow or 4111 wide units.
                Put8(out, s.wide ? 1 : 0);
            }
        }
        endRecord();
    }
    {
        CRecord record(out, kExtSst);
        Put16(out, bucketSize);
        for (const auto& [position, offset] : buckets) {
            Put32(out, position);
            Put16(out, offset);
            Put16(out, 0);
        }
    }
    {
        CRecord record(out, kEof);
    }

    for (size_t index = 0; index < m_sheets.size(); ++index) {
        const Sheet& sheet = m_sheets[index];
        const FVBiffSheetSetup& setup = sheet.setup;
        // Must come right before the sheet's BOF, as that is where the position has to point.
        Patch32(out, sheetPositions[index], uint32_t(out.size()));
        bof(0x0010);
        Record16(out, kCalcMode, 1);
        Record16(out, kCalcCount, 100);
        Record16(out, kRefMode, 1);
        Record16(out, kIteration, 0);
        RecordDouble(out, kDelta, 0.001);
        Record16(out, kSaveRecalc, 1);
        Record16(out, kPrintHeaders, 0);
        Record16(out, kPrintGridLines, 0);
        Record16(out, kGridSet, 1);
        {
            CRecord record(out, kGuts);
            for (int i = 0; i < 4; ++i)
                Put16(out, 0);
        }
        {
            CRecord record(out, kDefaultRowHeight);
            // Without a height of its own the sheet gets 255 twips, 12.75 points, and the flag for
            // a changed default stays 0.
            Put16(out, setup.defaultRowHeight > 0 ? 1 : 0);
            Put16(out, setup.defaultRowHeight > 0 ? unsigned(std::min(setup.defaultRowHeight, 8192))
                                                  : 255);
        }
        Record16(out, kWsBool, 0x0641);
        {
            CRecord header(out, kHeader);
        }
        {
            CRecord footer(out, kFooter);
        }
        Record16(out, kHCenter, 0);
        Record16(out, kVCenter, 0);
        const std::pair<uint16_t, double> margins[] = {{kLeftMargin, setup.leftMargin},
                                                       {kRightMargin, setup.rightMargin},
                                                       {kTopMargin, setup.topMargin},
                                                       {kBottomMargin, setup.bottomMargin}};
        for (const auto& [type, inches] : margins)
            if (inches > 0)
                RecordDouble(out, type, inches);
        {
            CRecord record(out, kSetup);
            Put16(out, unsigned(setup.paperSize));
            Put16(out, 100); // scale
            Put16(out, 1);   // first page number
            Put16(out, 1);   // fit width
            Put16(out, 1);   // fit height
            Put16(out, setup.portrait ? 0x0002 : 0);
            Put16(out, 600);
            Put16(out, 600);
            PutDouble(out, 0);
            PutDouble(out, 0);
            Put16(out, 1); // copies
        }
        Record16(out, kProtect, 0);
        Record16(out, kDefColWidth, 8);
        for (size_t column = 0; column < setup.columnWidths.size() && column < kMaxColumns;
             ++column) {
            CRecord record(out, kColInfo);
            Put16(out, unsigned(column));
            Put16(out, unsigned(column));
            // The upper bound 0xFF00 is 255 * 256, a column 255 characters wide; ten characters
            // are 2560. Columns without an entry take the default width of 8 characters written
            // above.
            Put16(out, unsigned(std::clamp(setup.columnWidths[column], 0, 0xFF00)));
            Put16(out, kDefaultCellXF);
            Put16(out, 0);
            Put16(out, 0);
        }
        {
            // The used range: first row and column, and one past the last.
            CRecord record(out, kDimensions);
            // With no cells the bounds are still -1, so zeros are written. Cells in rows 2 to 5
            // give 2 and 6.
            const bool used = sheet.firstRow >= 0;
            Put32(out, used ? uint32_t(sheet.firstRow) : 0);
            Put32(out, used ? uint32_t(sheet.lastRow + 1) : 0);
            Put16(out, used ? unsigned(sheet.firstColumn) : 0);
            Put16(out, used ? unsigned(sheet.lastColumn + 1) : 0);
            Put16(out, 0);
        }
        // Only rows given a height get a ROW record, and these come before the cells. Each one
        // states the sheet's whole column range, not that of its own cells.
        for (const auto& [row, height] : sheet.rowHeights) {
            CRecord record(out, kRow);
            Put16(out, row);
            Put16(out, sheet.firstColumn >= 0 ? unsigned(sheet.firstColumn) : 0);
            Put16(out, sheet.firstColumn >= 0 ? unsigned(sheet.lastColumn + 1) : 0);
            Put16(out, height);
            Put16(out, 0);
            Put16(out, 0);
            Put16(out, 0x0140); // custom height; the reserved bit that must be set
            Put16(out, kDefaultCellXF);
        }
        // The blocks already hold finished records and are copied as they are, so cells stand in
        // the order the caller added them.
        for (const std::vector<BYTE>& block : sheet.cells)
            out.insert(out.end(), block.begin(), block.end());
        {
            CRecord record(out, kWindow2);
            // The first sheet has the extra bits 0x0600, selected and active, to match the active
            // tab 0 in WINDOW1.
            Put16(out, index == 0 ? 0x06B6 : 0x00B6);
            Put16(out, 0);
            Put16(out, 0);
            Put16(out, 64);
            Put16(out, 0);
            Put16(out, 100);
            Put16(out, 100);
            Put32(out, 0);
        }
        {
            CRecord record(out, kSelection);
            // Pane 3 is the one a sheet without split panes has; the zeros and the 1 put the
            // active cell and a single selected range at A1.
            Put8(out, 3);
            for (unsigned value : {0u, 0u, 0u, 1u, 0u, 0u})
                Put16(out, value);
            Put8(out, 0);
            Put8(out, 0);
        }
        // Long lists are spread over several records: 2000 merges become one of 1027 and one of
        // 973. A sheet without merges gets no such record.
        for (size_t first = 0; first < sheet.merges.size(); first += kMaxMergesPerRecord) {
            const size_t count = std::min<size_t>(kMaxMergesPerRecord, sheet.merges.size() - first);
            CRecord record(out, kMergedCells);
            Put16(out, unsigned(count));
            for (size_t i = first; i < first + count; ++i) {
                const MergedRange& range = sheet.merges[i];
                Put16(out, range.firstRow);
                Put16(out, range.lastRow);
                Put16(out, range.firstColumn);
                Put16(out, range.lastColumn);
            }
        }
        {
            CRecord record(out, kEof);
        }
    }
    return out;
}

} // namespace fvegn
