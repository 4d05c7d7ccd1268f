#include "platform/office/Workbook.h"

#include "platform/base/Paths.h"
#include "platform/base/Utf8.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace office {

namespace {

// Excel's widest column.
constexpr double kMaxColumnWidth = 255;

uint8_t XlsxAlign(HorizontalAlign align) {
    switch (align) {
    case HorizontalAlign::left:
        return LXW_ALIGN_LEFT;
    case HorizontalAlign::center:
        return LXW_ALIGN_CENTER;
    case HorizontalAlign::right:
        return LXW_ALIGN_RIGHT;
    case HorizontalAlign::general:
        break;
    }
    return LXW_ALIGN_NONE;
}

// The length of a text in UTF-16 units, and its first `units` of them, never half a character.
size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t pos = 0; pos < text.size();) {
        const Utf8Char c = DecodeUtf8Char(text, pos);
        units += c.code >= 0x10000 ? 2 : 1;
        pos += c.length;
    }
    return units;
}

std::string_view Utf16Prefix(std::string_view text, size_t units) {
    size_t pos = 0;
    while (pos < text.size()) {
        const Utf8Char c = DecodeUtf8Char(text, pos);
        const size_t need = c.code >= 0x10000 ? 2 : 1;
        if (need > units)
            break;
        units -= need;
        pos += c.length;
    }
    return text.substr(0, pos);
}

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count)
        pos += DecodeUtf8Char(text, pos).length;
    return count;
}

// A format as a file holds it: a size within the font's limits (a negative size, a character
// height, counts as its size), a name no longer than a font's.
CellFormat WithinFileLimits(const CellFormat& format) {
    CellFormat kept = format;
    kept.size = static_cast<int>(
        std::clamp<long long>(std::llabs(format.size), kMinFontSize, kMaxFontSize));
    kept.face = CString(std::string(Utf16Prefix(format.face.view(), kMaxFontNameCharacters)));
    return kept;
}

// What the xlsx library's errors mean to the user.
CString LibraryFault(lxw_error error) {
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return "内存不足";
    case LXW_ERROR_CREATING_XLSX_FILE:
        return "不能创建文件";
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return "不能读写临时文件";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return "不能写入压缩的工作簿，磁盘可能已满";
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return "单元格的文本超过了 32767 个字符";
    default:
        break;
    }
    CString fault;
    fault.Format("写入工作簿时出错（错误 %d）", static_cast<int>(error));
    return fault;
}

// The library finds each format a cell uses among the formats used before it, in a table of 128
// buckets: a sheet of thousands of formats would cost the square of them. Right after the
// workbook is made, that table is replaced by one sized for the most formats a file holds, with
// what the library put in it (its default format).
bool EnlargeFormatTable(lxw_workbook* book) {
    lxw_hash_table* used = book->used_xf_formats;
    lxw_hash_table* larger = lxw_hash_new(1u << 17, used->free_key, used->free_value);
    if (!larger)
        return false;
    lxw_hash_element* element = nullptr;
    LXW_FOREACH_ORDERED(element, used) {
        lxw_format* format = static_cast<lxw_format*>(element->value);
        if (!lxw_insert_hash_element(larger, element->key, format, sizeof(lxw_format))) {
            larger->free_key = 0; // the keys stay the first table's
            lxw_hash_free(larger);
            return false;
        }
    }
    used->free_key = 0; // the keys are the larger table's now
    lxw_hash_free(used);
    book->used_xf_formats = larger;
    lxw_format* format = nullptr;
    STAILQ_FOREACH(format, book->formats, list_pointers)
    format->xf_format_indices = larger;
    return true;
}

// Intervals along lines (rows or columns), disjoint on each line: for a line, its intervals by
// their first position.
class LineIntervals {
public:
    bool Hits(int line, int first, int last) const {
        const auto found = m_lines.find(line);
        if (found == m_lines.end())
            return false;
        // The line's intervals are disjoint: when any meets [first, last], so does the one that
        // starts last at or before `last`.
        auto after = found->second.upper_bound(last);
        return after != found->second.begin() && std::prev(after)->second >= first;
    }
    void Add(int line, int first, int last) { m_lines[line][first] = last; }

private:
    std::map<int, std::map<int, int>> m_lines;
};

} // namespace

// The merged ranges, in the order they were made, with what finds an overlap in time linear in a
// new range's height and width: a range no taller than wide is kept as an interval of columns on
// each of its rows, a taller one as an interval of rows on each of its columns.
class Workbook::MergedCells {
public:
    bool Overlaps(const Range& range) const {
        for (int row = range.firstRow; row <= range.lastRow; ++row)
            if (m_rows.Hits(row, range.firstColumn, range.lastColumn))
                return true;
        for (int column = range.firstColumn; column <= range.lastColumn; ++column)
            if (m_columns.Hits(column, range.firstRow, range.lastRow))
                return true;
        return false;
    }
    void Add(const Range& range) {
        m_ranges.push_back(range);
        if (range.lastRow - range.firstRow <= range.lastColumn - range.firstColumn) {
            for (int row = range.firstRow; row <= range.lastRow; ++row)
                m_rows.Add(row, range.firstColumn, range.lastColumn);
        } else {
            for (int column = range.firstColumn; column <= range.lastColumn; ++column)
                m_columns.Add(column, range.firstRow, range.lastRow);
        }
    }
    const std::vector<Range>& Ranges() const { return m_ranges; }

private:
    std::vector<Range> m_ranges;
    LineIntervals m_rows;
    LineIntervals m_columns;
};

Workbook::Workbook(const CString& sheetName)
    : m_sheetName(sheetName), m_merges(std::make_unique<MergedCells>()) {}

Workbook::~Workbook() = default;

bool Workbook::Inside(int row, int column) {
    return row >= 0 && row < kMaxRows && column >= 0 && column < kMaxColumns;
}

int Workbook::FormatIndex(const CellFormat& given) {
    // Formats the file holds alike are one.
    const CellFormat format = WithinFileLimits(given);
    const int flags = (format.bold ? 1 : 0) | (format.italic ? 2 : 0) |
                      (format.underline ? 4 : 0) | (format.verticalCenter ? 8 : 0);
    const auto [found, added] = m_formatIndex.try_emplace(
        {format.face, format.size, flags, int(format.align)}, int(m_formats.size()));
    if (added)
        m_formats.push_back(format);
    return found->second;
}

CString Workbook::CellText(int row, int column, const CString& text) {
    // Most texts are short: no count of their units.
    if (text.GetLength() <= kMaxCellCharacters || Utf16Length(text.view()) <= kMaxCellCharacters)
        return text;
    m_cutTexts.push_back({row, column, CharacterCount(text.view())});
    return CString(std::string(Utf16Prefix(text.view(), kMaxCellCharacters)));
}

bool Workbook::SetText(int row, int column, const CString& text, const CellFormat& format) {
    if (!Inside(row, column))
        return false;
    Cell& cell = m_cells[{row, column}];
    cell.text = CellText(row, column, text);
    cell.format = FormatIndex(format);
    return true;
}

bool Workbook::MergeText(int firstRow, int firstColumn, int lastRow, int lastColumn,
                         const CString& text, const CellFormat& format) {
    if (!Inside(firstRow, firstColumn) || !Inside(lastRow, lastColumn) || lastRow < firstRow ||
        lastColumn < firstColumn || (firstRow == lastRow && firstColumn == lastColumn))
        return false;
    const Range range{firstRow, firstColumn, lastRow, lastColumn};
    if (m_merges->Overlaps(range))
        return false;
    m_merges->Add(range);
    return SetText(firstRow, firstColumn, text, format);
}

bool Workbook::AddBorders(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    if (!Inside(firstRow, firstColumn) || !Inside(lastRow, lastColumn) || lastRow < firstRow ||
        lastColumn < firstColumn)
        return false;
    m_borders.push_back({firstRow, firstColumn, lastRow, lastColumn});
    return true;
}

void Workbook::SetColumnWidth(int column, double width) {
    if (column >= 0 && column < kMaxColumns)
        m_widths[column] = std::clamp(width, 0.0, kMaxColumnWidth);
}

double Workbook::FittedWidth(const CString& text, const CellFormat& format) {
    // Widths are in characters of the sheet's 11-point default font.
    double units = 0;
    const std::string_view bytes = text.str();
    for (size_t pos = 0; pos < bytes.size();) {
        char32_t c = 0;
        const size_t length = DecodeUtf8(bytes, pos, &c);
        units += length && c >= 0x1100 ? 2.0 : 1.0;
        pos += length ? length : 1;
    }
    const double scaled = units * std::max(1, format.size) / 11.0;
    return std::min(kMaxColumnWidth, scaled + (bytes.empty() ? 0 : 2));
}

template <class Visit> void Workbook::ForEachWrittenCell(Visit&& visit) const {
    // Merges by their first row, then column. A merge is framed when any of its cells lies in a
    // bordered range; the library writes all its cells in its format.
    struct MergeToWrite {
        Range range;
        bool framed;
    };
    std::vector<MergeToWrite> merges;
    for (const Range& m : m_merges->Ranges()) {
        bool framed = false;
        for (const Range& b : m_borders)
            framed = framed || (m.firstRow <= b.lastRow && b.firstRow <= m.lastRow &&
                                m.firstColumn <= b.lastColumn && b.firstColumn <= m.lastColumn);
        merges.push_back({m, framed});
    }
    std::sort(merges.begin(), merges.end(), [](const MergeToWrite& a, const MergeToWrite& b) {
        return std::pair(a.range.firstRow, a.range.firstColumn) <
               std::pair(b.range.firstRow, b.range.firstColumn);
    });
    const auto byFirstColumn = [](const MergeToWrite* a, const MergeToWrite* b) {
        return a->range.firstColumn < b->range.firstColumn;
    };

    // Row by row, each row's cells left to right: the merges that start on it, the texts and
    // bordered cells outside merges. The merges over the row, by first column, are passed by.
    constexpr int kNone = INT_MAX;
    auto text = m_cells.begin();
    size_t nextMerge = 0;
    std::vector<const MergeToWrite*> open;
    std::vector<std::pair<int, int>> bordered; // the row's bordered columns, first and last
    for (int row = -1;;) {
        // The next row with anything to write.
        int next = text != m_cells.end() ? text->first.first : kNone;
        if (nextMerge < merges.size())
            next = std::min(next, merges[nextMerge].range.firstRow);
        for (const Range& b : m_borders)
            if (b.lastRow > row)
                next = std::min(next, std::max(b.firstRow, row + 1));
        if (next == kNone)
            break;
        row = next;

        std::erase_if(open, [row](const MergeToWrite* m) { return m->range.lastRow < row; });
        const size_t kept = open.size();
        for (; nextMerge < merges.size() && merges[nextMerge].range.firstRow == row; ++nextMerge)
            open.push_back(&merges[nextMerge]);
        std::inplace_merge(open.begin(), open.begin() + std::ptrdiff_t(kept), open.end(),
                           byFirstColumn);
        bordered.clear();
        for (const Range& b : m_borders)
            if (b.firstRow <= row && row <= b.lastRow)
                bordered.emplace_back(b.firstColumn, b.lastColumn);
        std::sort(bordered.begin(), bordered.end());

        size_t merge = 0, band = 0;
        for (int column = 0;;) {
            while (merge < open.size() && open[merge]->range.lastColumn < column)
                ++merge;
            while (band < bordered.size() && bordered[band].second < column)
                ++band;
            const bool textHere =
                text != m_cells.end() && text->first == std::pair(row, column);
            if (merge < open.size() && open[merge]->range.firstColumn <= column) {
                const MergeToWrite& m = *open[merge];
                if (m.range.firstRow == row && m.range.firstColumn == column)
                    visit(row, column, textHere ? text->second : Cell{}, m.framed, &m.range);
                // A text under a merge is covered by it.
                column = m.range.lastColumn + 1;
                while (text != m_cells.end() && text->first < std::pair(row, column))
                    ++text;
                continue;
            }
            const bool border = band < bordered.size() && bordered[band].first <= column;
            if (!textHere && !border) {
                int after = kNone;
                if (text != m_cells.end() && text->first.first == row)
                    after = text->first.second;
                if (merge < open.size())
                    after = std::min(after, open[merge]->range.firstColumn);
                if (band < bordered.size())
                    after = std::min(after, bordered[band].first);
                if (after == kNone)
                    break;
                column = after;
                continue;
            }
            visit(row, column, textHere ? text->second : Cell{}, border, nullptr);
            if (textHere)
                ++text;
            ++column;
        }
    }
}

int Workbook::CellFormatCount() const {
    // Each style with and without a frame, and a frame without a style; the file's default.
    std::vector<bool> used(2 * (m_formats.size() + 1), false);
    int count = 1;
    ForEachWrittenCell([&](int, int, const Cell& cell, bool framed, const Range*) {
        if (cell.format < 0 && !framed)
            return;
        const size_t slot = 2 * size_t(cell.format + 1) + (framed ? 1 : 0);
        if (!used[slot]) {
            used[slot] = true;
            ++count;
        }
    });
    return count;
}

bool Workbook::CheckLimits(CString* error) const {
    const int formats = CellFormatCount();
    if (formats <= kMaxCellFormats)
        return true;
    if (error)
        error->Format("工作表需要 %d 种单元格格式，超过了一个工作簿最多能有的 %d 种", formats,
                      kMaxCellFormats);
    return false;
}

bool Workbook::WriteTo(const CString& file, const CString& target, CString* error) const {
    lxw_workbook* book = workbook_new(file.c_str());
    if (!book) {
        *error = "不能创建文件 " + target;
        return false;
    }
    if (!EnlargeFormatTable(book)) {
        workbook_close(book);
        *error = "不能写入文件 " + target + ": 内存不足";
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, m_sheetName.c_str());
    // One format of the library per style, with and without borders.
    std::map<std::pair<int, bool>, lxw_format*> formats;
    auto xlsxFormat = [&](int index, bool border) -> lxw_format* {
        if (index < 0 && !border)
            return nullptr;
        lxw_format*& made = formats[{index, border}];
        if (made)
            return made;
        made = workbook_add_format(book);
        if (index >= 0) {
            const CellFormat& f = m_formats[size_t(index)];
            format_set_font_name(made, f.face.c_str());
            format_set_font_size(made, f.size);
            if (f.bold)
                format_set_bold(made);
            if (f.italic)
                format_set_italic(made);
            if (f.underline)
                format_set_underline(made, LXW_UNDERLINE_SINGLE);
            if (f.align != HorizontalAlign::general)
                format_set_align(made, XlsxAlign(f.align));
            if (f.verticalCenter)
                format_set_align(made, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (border)
            format_set_border(made, LXW_BORDER_THIN);
        return made;
    };

    std::map<int, double> fitted;
    lxw_error failed = LXW_NO_ERROR;
    ForEachWrittenCell([&](int row, int column, const Cell& cell, bool framed, const Range* merge) {
        lxw_format* format = xlsxFormat(cell.format, framed);
        lxw_error e = LXW_NO_ERROR;
        if (merge) {
            e = worksheet_merge_range(sheet, lxw_row_t(row), lxw_col_t(column),
                                      lxw_row_t(merge->lastRow), lxw_col_t(merge->lastColumn),
                                      cell.text.c_str(), format);
        } else if (cell.format >= 0 && !cell.text.IsEmpty()) {
            e = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), cell.text.c_str(),
                                       format);
            double& width = fitted[column];
            width = std::max(width, FittedWidth(cell.text, m_formats[size_t(cell.format)]));
        } else {
            e = worksheet_write_blank(sheet, lxw_row_t(row), lxw_col_t(column), format);
        }
        if (e)
            failed = e;
    });
    for (auto [column, width] : m_widths)
        fitted[column] = width;
    for (auto [column, width] : fitted)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);

    if (m_page.landscape)
        worksheet_set_landscape(sheet);
    if (m_page.a4)
        worksheet_set_paper(sheet, 9);
    if (m_page.repeatFirstRow >= 0 && m_page.repeatLastRow >= m_page.repeatFirstRow)
        worksheet_repeat_rows(sheet, lxw_row_t(m_page.repeatFirstRow),
                              lxw_row_t(m_page.repeatLastRow));
    if (m_page.centerHorizontally)
        worksheet_center_horizontally(sheet);
    if (m_page.centerVertically)
        worksheet_center_vertically(sheet);

    const lxw_error closed = workbook_close(book);
    if (failed || closed) {
        *error = "不能写入文件 " + target + ": " + LibraryFault(failed ? failed : closed);
        return false;
    }
    return true;
}

bool Workbook::Save(const CString& path, CString* error) const {
    CString ignored;
    if (!error)
        error = &ignored;
    // Refused before anything is written.
    if (CString limit; !CheckLimits(&limit)) {
        *error = "不能写入文件 " + path + ": " + limit;
        return false;
    }
    const CString folder = GetFolderPart(path).IsEmpty() ? CString(".") : GetFolderPart(path);
    const CString temporary = CreateTempFile(folder, "." + GetFileNamePart(path) + ".");
    if (temporary.IsEmpty()) {
        *error = "不能在 " + folder + " 中写入文件";
        return false;
    }
    if (!WriteTo(temporary, path, error)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = CString("不能写入文件 ") + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

namespace {

// The folder exists, is ours and no one else may enter it.
bool IsPrivateFolder(const CString& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

CString ExportFolder() {
    CString cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        cache = JoinPath(home, ".cache");
    else
        return CString();
    return JoinPath(JoinPath(cache, "lomb"), "exports");
}

} // namespace

CString CreatePrivateExportFile(const CString& stem, const CString& extension, CString* error) {
    CString ignored;
    if (!error)
        error = &ignored;
    const CString folder = ExportFolder();
    if (folder.IsEmpty()) {
        *error = "找不到用户的缓存文件夹";
        return CString();
    }
    CreateFolder(GetFolderPart(folder));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = CString("不能创建文件夹 ") + folder + ": " + std::strerror(errno);
        return CString();
    }
    if (!IsPrivateFolder(folder)) {
        *error = "文件夹 " + folder + " 不是当前用户的私有文件夹";
        return CString();
    }
    // The name keeps the stem readable; a stem with a separator is not a name.
    CString safeStem = stem;
    safeStem.Replace("/", "_");
    if (safeStem.IsEmpty() || safeStem[0] == '.')
        safeStem = "export" + safeStem;
    std::string pattern = JoinPath(folder, safeStem + "-XXXXXX" + extension).str();
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(extension.GetLength()));
    if (fd < 0) {
        *error = CString("不能在 ") + folder + " 中创建文件: " + std::strerror(errno);
        return CString();
    }
    ::close(fd);
    return CString(pattern.c_str());
}

} // namespace office
